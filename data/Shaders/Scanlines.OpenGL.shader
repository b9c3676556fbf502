# Dark lines between the rows of picture pixels, like an old monitor; the lines follow the
# picture's rows whatever the window's size.
language: GLSL
linear: false
vertex: |
  #version 110
  void main()
  {
  	gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
  	gl_TexCoord[0] = gl_MultiTexCoord0;
  }
fragment: |
  #version 110
  uniform sampler2D picture;
  uniform vec2 rubyInputSize;
  uniform vec2 rubyOutputSize;
  uniform vec2 rubyTextureSize;
  void main()
  {
  	vec3 colour = texture2D(picture, gl_TexCoord[0].xy).rgb;
  	float rowsPerPixel = rubyOutputSize.y / rubyInputSize.y;
  	float inRow = fract(gl_TexCoord[0].y * rubyTextureSize.y);
  	float dark = rowsPerPixel >= 2.0 && inRow > 1.0 - 1.0 / rowsPerPixel ? 0.6 : 1.0;
  	gl_FragColor = vec4(colour * dark, 1.0);
  }

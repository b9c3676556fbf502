# The picture as it is: one texel per picture pixel, scaled by the quad.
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
  void main()
  {
  	gl_FragColor = vec4(texture2D(picture, gl_TexCoord[0].xy).rgb, 1.0);
  }
